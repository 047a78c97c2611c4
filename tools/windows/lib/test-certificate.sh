#!/bin/sh
# Makes a throw-away certificate authority and a code-signing certificate
# it issued, valid for two days, for the Wine stage to sign with and check
# against: ca.pem, signer.pem and signer.key in the given folder.
#   tools/windows/lib/test-certificate.sh <folder>
set -eu
cd "$1"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Vortak Wine stage test CA (not for release)" \
    -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
    -subj "/CN=Vortak Wine stage test signer (not for release)" 2>/dev/null
printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    >signer.ext
openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days 2 \
    -extfile signer.ext 2>/dev/null
rm ca.key signer.csr signer.ext
