#!/usr/bin/env bash
# Builds the Debian package and checks it: its file list, its dependencies, that both programs run
# from the unpacked package on the sample study, its desktop entry and manual pages, and lintian.
#   scripts/check-package.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
fail() {
  echo "check-package: $*" >&2
  exit 1
}

deb=$("$root/scripts/package.sh" | tail -1)
echo "check-package: $deb"

expected=(usr/bin/fmat usr/bin/quiloviewer usr/share/applications/quiloviewer.desktop
  usr/share/doc/quiloviewer/changelog.gz usr/share/doc/quiloviewer/copyright
  usr/share/icons/hicolor/scalable/apps/quiloviewer.svg usr/share/man/man1/fmat.1.gz
  usr/share/man/man1/quiloviewer.1.gz usr/share/mime/packages/quiloviewer.xml)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/quiloviewer.png")
done
actual=$(dpkg-deb -c "$deb" | awk '$NF !~ /\/$/ { sub(/^\.\//, "", $NF); print $NF }' | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$actual") || fail "unexpected file list (- expected, + packaged)"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6network6 libsodium23 libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$deb" "$work/root"
bin="$work/root/usr/bin"
demo="$root/examples/demo.fmat"
info=$(env -u DISPLAY -u QT_QPA_PLATFORM "$bin/fmat" info "$demo" --format tsv)
grep -q '^investigator	' <<<"$info" || fail "fmat info printed no investigator"
HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  env -u DISPLAY -u QT_QPA_PLATFORM "$bin/quiloviewer" --export "$work/charts" "$demo"
charts=$(find "$work/charts" -name '*.png' | wc -l)
((charts > 0)) || fail "the export wrote no chart"
[[ $("$bin/quiloviewer" --version) == "quiloviewer 1.0.0" ]] || fail "wrong version"

desktop-file-validate "$work/root/usr/share/applications/quiloviewer.desktop" || fail "desktop entry"
for page in quiloviewer fmat; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "man $page: $warnings"
done

# Errors and warnings fail the check; a warning accepted on purpose would be named here with
# --suppress-tags and its reason. The notes (-I) are the .comment section that CPack's strip keeps
# and missing bindnow/fortify, hardening flags the shared Release build lacks.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "check-package: $charts charts exported from the unpacked package; lintian found no error or warning"
