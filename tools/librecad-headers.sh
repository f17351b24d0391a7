#!/usr/bin/env bash
# Extracts the plug-in headers of the installed LibreCAD from Debian's source package of the
# same version into build/librecad-headers/VERSION/ (a deb-src list of the build's own, so the
# machine's apt sources stay as they are) and prints that folder. Nothing of it is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(dpkg-query -W -f='${Version}' librecad)
upstream=${version%-*}
upstream=${upstream#*:}
out="build/librecad-headers/$upstream"
if [ ! -f "$out/document_interface.h" ]; then
  work="build/librecad-src"
  mkdir -p "$work/sources.d" "$work/lists/partial" "$work/cache/archives/partial"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat > "$work/sources.d/librecad-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  opts=(-o "Dir::Etc::SourceParts=$PWD/$work/sources.d" -o Dir::Etc::SourceList=/dev/null
        -o "Dir::State::Lists=$PWD/$work/lists" -o "Dir::Cache=$PWD/$work/cache")
  apt-get "${opts[@]}" -qq update >&2
  (cd "$work" && apt-get "${opts[@]}" -qq source --download-only "librecad=$version" >&2)
  tar -xf "$(ls "$work"/librecad_"$upstream".orig.tar.* | head -n 1)" -C "$work"
  mkdir -p "$out"
  cp "$work/LibreCAD-$upstream/librecad/src/plugins/document_interface.h" \
     "$work/LibreCAD-$upstream/librecad/src/plugins/qc_plugininterface.h" "$out/"
fi
echo "$PWD/$out $upstream"
