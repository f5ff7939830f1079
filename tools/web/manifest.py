#!/usr/bin/python3
"""Writes the web app manifests into SITE: manifest.webmanifest in English and
manifest-LANG.webmanifest for each other language of the edition, each naming the app by
the edition's app_name in that language (read from its string table, STRINGS).

usage: manifest.py SITE STRINGS
"""
import json
import os
import re
import sys

# The game's palette: the navy of its outlines for the browser's bars, the splash's sky
# behind the icon while the app starts.
THEME = "#1f3f7a"
BACKGROUND = "#dff6ff"

ICONS = [
    {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
    {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
    {"src": "icons/maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
]


def app_names(strings):
    """{language: app_name} from the edition's string table source."""
    with open(strings, encoding="utf-8") as f:
        text = f.read()
    names = dict(re.findall(r'\{"([A-Za-z-]+)",\s*\{\{"app_name",\s*"([^"\\]+)"\}\}\}', text))
    if "en" not in names:
        sys.exit(f"manifest.py: no English app_name in {strings}")
    return names


def manifest(language, name):
    return {
        "name": name,
        # The subject, the name's first word ("Algebra", "Álgebra", "代数"), fits under an icon.
        "short_name": name.split(" ")[0],
        "lang": language,
        "dir": "ltr",
        "start_url": "./index.html",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "landscape",
        "theme_color": THEME,
        "background_color": BACKGROUND,
        "categories": ["education", "games", "kids"],
        "icons": ICONS,
    }


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: manifest.py SITE STRINGS")
    site, strings = sys.argv[1:]
    for language, name in app_names(strings).items():
        file = "manifest.webmanifest" if language == "en" else f"manifest-{language}.webmanifest"
        with open(os.path.join(site, file), "w", encoding="utf-8") as f:
            json.dump(manifest(language, name), f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
