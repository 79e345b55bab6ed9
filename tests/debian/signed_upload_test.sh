#!/usr/bin/env bash
# signed_upload_test.sh DIR: the folder that scripts/package writes (the build's files and its
# .changes, and upload/ with the source-only upload, the one *_source.changes in it) stays true once
# the upload is signed as the README says, "debsign upload/NAME_VERSION_source.changes", which
# re-signs the .dsc that it names: in a copy of DIR, with a throwaway key of the upload's
# Changed-By: in a keyring of its own, the upload and its .dsc carry good signatures, and every
# .changes in the folder still lists its files as they lie beside it (dscverify --no-sig-check).
# Nothing of the machine's keyrings, devscripts settings or network is used. Where gpg, gpg-agent,
# debsign or dscverify is missing it says so and ends with status 77 (skipped).
set -uo pipefail
dir=$1
missing=()
for tool in gpg gpg-agent gpgconf debsign dscverify; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "skipped: the signed upload is not checked without ${missing[*]} (gnupg, devscripts)"
    exit 77
fi
mapfile -t upload < <(find "$dir" -name '*_source.changes' | sort)
if [[ ${#upload[@]} -ne 1 ]]; then
    echo "FAILED: not one source-only upload in $dir: ${upload[*]}"
    exit 1
fi

# The steps run as a child of a gpg-agent of their own, which ends a few seconds after they end,
# however they end (a killed test too), and is told to end at once when they are done.
if [[ -z ${SIGNED_UPLOAD_WORK:-} ]]; then
    # Under /tmp: the agent's socket path in GNUPGHOME must fit in 108 bytes.
    work=$(mktemp -d /tmp/signed-upload.XXXXXXXX)
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/gnupg" "$work/gnupg/private-keys-v1.d" "$work/home"
    cp -a --reflink=auto "$dir" "$work/copy"
    SIGNED_UPLOAD_WORK=$work GNUPGHOME=$work/gnupg HOME=$work/home \
        gpg-agent --homedir "$work/gnupg" --log-file "$work/agent.log" --daemon \
        bash "$0" "$work/copy"
    status=$?
    GNUPGHOME=$work/gnupg gpgconf --kill gpg-agent 2>/dev/null
    exit $status
fi

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}
changes=${upload[0]}
signer=$(sed -n 's/^Changed-By: *//p' "$changes")
if ! out=$(gpg --batch --quiet --passphrase '' --quick-gen-key "$signer" ed25519 sign never 2>&1)
then
    echo "FAILED: no throwaway key for $signer: $out"
    exit 1
fi
# --no-conf: the machine's devscripts settings (a key, a signing program) stay out.
if ! out=$(debsign --no-conf "$changes" 2>&1 </dev/null); then
    echo "FAILED: debsign $(basename "$changes"): $out"
    exit 1
fi
dsc=$(sed -n 's/^ [0-9a-f]\{32\} [0-9]\+ .* \([^ ]\+\.dsc\)$/\1/p' "$changes" | head -n 1)
for file in "$changes" "$(dirname "$changes")/$dsc"; do
    if gpg --batch --verify "$file" >/dev/null 2>&1; then
        echo "ok: ${file#"$dir/"} carries a good signature of $signer"
    else
        fail "${file#"$dir/"} carries no good signature of $signer"
    fi
done
while IFS= read -r -d '' file; do
    name=${file#"$dir/"}
    if out=$(dscverify --no-conf --no-sig-check "$file" 2>&1); then
        echo "ok: $name: dscverify --no-sig-check finds every file as listed"
    else
        fail "$name, after debsign of ${changes#"$dir/"}:"$'\n'"$out"
    fi
done < <(find "$dir" -name '*.changes' -print0 | sort -z)
exit $failed
