#!/bin/sh
# Signs Windows programs in place (Authenticode, SHA-256) with osslsigncode
# when a certificate and its key are named; does nothing when neither is.
#   VORTAK_SIGN_CERT       the code-signing certificate, with the chain up to
#                          its CA (PEM or DER)
#   VORTAK_SIGN_KEY        its private key (PEM or DER)
#   VORTAK_SIGN_PASS       the key's passphrase, when it has one
#   VORTAK_SIGN_TIMESTAMP  a time-stamping server (RFC 3161), so that the
#                          signature outlives the certificate; optional
# Run by the Windows build for each program as it is installed, and by
# makensis for the uninstaller, the setup helper and the installer.
#   tools/windows/sign.sh <file.exe> ...
set -eu
if [ -z "${VORTAK_SIGN_CERT:-}" ] && [ -z "${VORTAK_SIGN_KEY:-}" ]; then
    exit 0
fi
[ -n "${VORTAK_SIGN_CERT:-}" ] && [ -n "${VORTAK_SIGN_KEY:-}" ] || {
    echo "windows/sign.sh: VORTAK_SIGN_CERT and VORTAK_SIGN_KEY are named together, or neither" >&2
    exit 1
}
for file in "$@"; do
    # shellcheck disable=SC2086 # the options only when given
    osslsigncode sign -certs "$VORTAK_SIGN_CERT" -key "$VORTAK_SIGN_KEY" \
        ${VORTAK_SIGN_PASS:+-pass "$VORTAK_SIGN_PASS"} \
        ${VORTAK_SIGN_TIMESTAMP:+-ts "$VORTAK_SIGN_TIMESTAMP"} \
        -n Vortak -i mailto:vortak@example.org -h sha256 -in "$file" -out "$file.signed" >/dev/null ||
        { rm -f "$file.signed"; echo "windows/sign.sh: $file could not be signed" >&2; exit 1; }
    mv "$file.signed" "$file"
done
