#!/usr/bin/env bash
# Makes the Debian package from the built tree (./build, or the folder given)
# and checks it as a user would meet it (Debian 12, as root): the desktop
# entry validates, lintian finds no error, the package installs, valdor runs
# from the installed files on a demo project, and removing the package takes
# away everything it installed. The machine is left as it was, also when a
# step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

packages=(lintian desktop-file-utils dpkg-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
if dpkg -s valdor >/dev/null 2>&1; then
  echo "check-package: a valdor package is installed already; remove it first" >&2
  exit 1
fi

desktop-file-validate package/valdor.desktop

(cd "$build" && rm -f valdor_*.deb && cpack -G DEB)
deb=$(ls "$build"/valdor_*_amd64.deb)
echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
lintian --fail-on error --tag-display-limit 0 "$deb"

scratch=$(mktemp -d)
cleanup() {
  dpkg --purge valdor >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

dpkg -i "$deb"
dpkg -L valdor | sort > "$scratch/files"
for file in /usr/bin/valdor /usr/bin/terravis /usr/share/valdor/VALDOR.mdb /usr/share/applications/valdor.desktop \
            /usr/share/icons/hicolor/scalable/apps/valdor.svg /usr/share/man/man1/valdor.1.gz \
            /usr/share/doc/valdor/copyright; do
  grep -qx "$file" "$scratch/files" || { echo "check-package: $file not in the package" >&2; exit 1; }
done

# Run from the installed files, in a scratch home (settings, working copies).
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
valdor --version
valdor --help >/dev/null
QT_QPA_PLATFORM=offscreen terravis --demo "$scratch/demo" --no-start
valdor --evaluate "$scratch/demo/PROJEKTE/TE0000.00/VALDOR.mdb" --csv "$scratch/results.csv" --lang en --quiet
grep -q '^B1-3.2,0,' "$scratch/results.csv"
echo "check-package: valdor --evaluate ran from the installed files"

dpkg -r valdor
left=()
while read -r file; do
  if [ -e "$file" ] && [ ! -d "$file" ]; then left+=("$file"); fi
done < "$scratch/files"
for folder in /usr/share/valdor /usr/share/doc/valdor; do
  if [ -e "$folder" ]; then left+=("$folder"); fi
done
if [ ${#left[@]} -gt 0 ]; then
  echo "check-package: left after removal: ${left[*]}" >&2
  exit 1
fi
echo "check-package: the package installs, runs and removes cleanly"
