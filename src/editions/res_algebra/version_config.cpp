#include "editions/res_algebra/version_config.h"

#include "core/console.h"

namespace res_algebra {

void setConfiguration() {
    core::print("setting config");
    Resource_Folder = resourceFolder;
    Package_Name = "com.brightfen.algebra";
    Version_Audio = "res_algebra/Audio_algebra";
    categoryXml = "res_algebra/Categories_algebra.xml";
    drawableFolder = "res_algebra/images/";
    gameBGImage = "res_algebra/images/game_screen_bg.png";
    cloudImage = "res_algebra/images/cloud.png";
    creditImage = "res_algebra/images/credit.png";
    mainAudioTrack = "res_algebra/music/algebra_music.mp3";
    Home_text_width = 400;
    fontName = "Marker Felt";
    primaryTextColor = {255, 255, 255};
    bubbleTextColor = {255, 203, 78};
    animatedMenuBubbles = true;
    animatedMenuBubbleFrameRateMin = 1000;
    animatedMenuBubbleFrameRateMax = 2000;
    animatedWordBubbles = true;
    isAlgebra = true;
    // A placeholder property id of the collector's shape; a published build sets its own.
    googleAnalyticsKey = "UA-00000000-01";
    App_Version = "2.0.0";
    // The desktop build is sold in no store, so the rate bubble opens nothing.
    Ratings_Url = "";
    Maker_Address = "www.brightfen.example";
    Maker_Home_Page = "https://www.brightfen.example/";
    // The loopback address: no hit leaves the machine until an edition names a real host.
    Analytics_Host = "127.0.0.1";
}

}  // namespace res_algebra
