#!/usr/bin/env bash
# source_upload_test.sh SOURCE_DIR: the source-only upload that scripts/package writes
# (scripts/source-upload.bash), on a small package of the test's own built as scripts/package
# builds (dpkg-buildpackage -sa, whose own .changes lists the .dsc too) and laid out as it leaves
# its folder: the upload in upload/ is the source package alone (source_changes_test.sh), and once
# it is signed as the README says, every .changes in the folder is still true
# (signed_upload_test.sh, which is skipped, status 77, where gnupg or devscripts is missing).
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in dpkg-buildpackage dpkg-genchanges; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool (dpkg-dev)"; exit 77; }
done

tree=$work/demo-1.0.1
mkdir -p "$tree/debian/source"
printf 'the game\n' >"$tree/README"
tar -C "$work" --owner=0 --group=0 -cJf "$work/demo_1.0.1.orig.tar.xz" demo-1.0.1
printf '3.0 (quilt)\n' >"$tree/debian/source/format"
cat >"$tree/debian/control" <<'EOF'
Source: demo
Section: games
Priority: optional
Maintainer: Demo Team <team@example.org>
Uploaders: Demo Uploader <uploader@example.org>
Rules-Requires-Root: no
Standards-Version: 4.7.2

Package: demo
Architecture: all
Description: the game
 The game.
EOF
printf 'demo (1.0.1-1) unstable; urgency=medium\n\n  * The release.\n\n -- %s  %s\n' \
    'Demo Uploader <uploader@example.org>' 'Sat, 14 Nov 2026 12:00:00 +0000' \
    >"$tree/debian/changelog"
# A package of nothing, without debhelper.
printf '%s\n' '#!/usr/bin/make -f' 'build build-arch build-indep:' 'clean:' \
    'binary binary-arch binary-indep:' '	install -d debian/demo/DEBIAN' \
    '	dpkg-gencontrol -pdemo -Pdebian/demo' '	dpkg-deb --build debian/demo ..' \
    >"$tree/debian/rules"
chmod 755 "$tree/debian/rules"
# A package build that runs this test (dh_auto_test) keeps its make's jobs to itself.
(cd "$tree" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL dpkg-buildpackage --no-sign -sa -d) \
    >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; echo "FAILED: the package was not built"; exit 1; }

. "$src/scripts/source-upload.bash"
changes=$(source_upload "$tree" "$work/upload" 2>"$work/err") ||
    { echo "FAILED: source_upload: $(cat "$work/err")"; exit 1; }
failed=0
bash "$src/tests/debian/source_changes_test.sh" "$changes" "$tree" || failed=1
# The folder as scripts/package leaves it: the build's files, and upload/.
out=$work/out
mkdir "$out"
find "$work" -maxdepth 1 -type f -name 'demo_*' -exec mv {} "$out/" \;
mv "$work/upload" "$out/"
bash "$src/tests/debian/signed_upload_test.sh" "$out"
status=$?
[[ $status -eq 0 ]] || failed=$status
exit $failed
