#!/usr/bin/env python3
"""An RFC 3161 timestamp server for a test release, on loopback, as a real release's
timestamp server is reached over HTTP: it answers each query POSTed to it with a reply that
`openssl ts` signs with the test timestamp authority's key. Writes its URL to stdout once
it listens, then serves until ended.

Usage: timestamp_authority.py CERTIFICATES KEY
  CERTIFICATES  the authority's certificate (PEM), then those of its issuers
  KEY           its key
"""
import http.server
import os
import subprocess
import sys
import tempfile

CONFIG = """\
[tsa]
default_tsa = test_tsa
[test_tsa]
serial = {folder}/serial
signer_cert = {certificates}
certs = {certificates}
signer_key = {key}
signer_digest = sha256
# An OID of the arc kept for examples (2.999): no real policy.
default_policy = 2.999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        made = subprocess.run(
            ['openssl', 'ts', '-reply', '-config', self.server.config, '-queryfile', '/dev/stdin',
             '-out', '/dev/stdout'], input=query, capture_output=True, check=False)
        if made.returncode != 0 or not made.stdout:
            sys.stderr.write(made.stderr.decode(errors='replace'))
            self.send_error(400, 'not a timestamp query')
            return
        self.send_response(200)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(made.stdout)))
        self.end_headers()
        self.wfile.write(made.stdout)

    def log_message(self, format, *args):
        pass


def main(certificates, key):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 'serial'), 'w', encoding='ascii') as serial:
            serial.write('01\n')
        config = os.path.join(folder, 'tsa.cnf')
        with open(config, 'w', encoding='utf-8') as file:
            file.write(CONFIG.format(folder=folder, certificates=os.path.abspath(certificates),
                                     key=os.path.abspath(key)))
        server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
        server.config = config
        print(f'http://127.0.0.1:{server.server_port}/', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
