#!/usr/bin/python3
# Build step of the page: the Korean glyphs it shows, cut out of Debian's Nanum Gothic (SIL Open
# Font Licence) into a small WOFF2 font served with the page, so that it looks the same on a
# machine without Korean fonts. The glyphs are every character of the plug-in's texts and the
# page's own files (Hangul, the dot and the circle the dialog uses), with ASCII besides.
# Usage: subset-font.py SOURCE_DIR OUTPUT.woff2
import pathlib
import sys

from fontTools import subset

FONT = pathlib.Path("/usr/share/fonts/truetype/nanum/NanumGothic.ttf")
FOLDERS = ("command", "shapes", "annotate", "geometry", "dialog", "settings", "web/page")
SUFFIXES = {".cpp", ".h", ".rc", ".js", ".html"}


def used_characters(source: pathlib.Path) -> str:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder in FOLDERS:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix in SUFFIXES and path.is_file():
                chars.update(ch for ch in path.read_text(encoding="utf-8", errors="ignore") if ord(ch) > 0x7F)
    return "".join(sorted(chars))


def main() -> None:
    source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    if not FONT.exists():
        sys.exit(f"{FONT} is missing (Debian package fonts-nanum; tools/install-web-deps.sh installs it)")
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]
    options.drop_tables += ["TSI0", "TSI1", "TSI2", "TSI3", "TSI5"]  # the font tool's own sources
    font = subset.load_font(str(FONT), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=used_characters(source))
    subsetter.subset(font)
    output.parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(font, str(output), options)
    # The licence travels with the font.
    licence = pathlib.Path("/usr/share/doc/fonts-nanum/copyright")
    if licence.exists():
        (output.parent / "NanumGothic.LICENSE").write_text(licence.read_text(encoding="utf-8"), encoding="utf-8")


if __name__ == "__main__":
    main()
