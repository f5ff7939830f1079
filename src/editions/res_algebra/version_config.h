#pragma once
// The edition configuration: everything that differs between editions of the bubble
// game (resource folder, package identifier, paths, images, music, font, colours,
// flags, analytics identity). Start-up applies it once, before the progress record is
// loaded. The settings are globals under their own names; game/globals.h lists them
// with the rest of the shared state.
#include <string>

namespace res_algebra {

struct ColorTriple {
    int red = 0, green = 0, blue = 0;
    bool operator==(const ColorTriple&) const = default;
};

// The one-value module naming the edition's resource folder.
inline constexpr const char* resourceFolder = "res_algebra";

inline std::string Resource_Folder;
inline std::string Package_Name;
inline std::string Version_Audio;
inline std::string categoryXml;
inline std::string drawableFolder = "drawable/";   // the shell's value until configured
inline std::string gameBGImage;
inline std::string cloudImage;
inline std::string creditImage;
inline std::string mainAudioTrack;
inline double Home_text_width = 0;
inline std::string fontName;
inline ColorTriple primaryTextColor{255, 59, 0};   // the shell's value until configured
inline ColorTriple bubbleTextColor{255, 59, 0};
inline bool animatedMenuBubbles = false;
inline double animatedMenuBubbleFrameRateMin = 0;
inline double animatedMenuBubbleFrameRateMax = 0;
inline bool animatedWordBubbles = false;
inline bool isAlgebra = false;
inline std::string googleAnalyticsKey;
inline std::string App_Version;
inline std::string Ratings_Url;       // empty where the build's store has no rating page
// Settings the description leaves to the edition.
inline std::string Maker_Address;     // shown on the splash, without scheme
inline std::string Maker_Home_Page;   // opened by a touch on the splash link
inline std::string Analytics_Host;    // HOST[:PORT] of the analytics collector

// Writes every setting above, after "setting config" on the console.
void setConfiguration();

}  // namespace res_algebra
