#!/usr/bin/env python3
"""Serves the web game's site folder (build/web/site) on 127.0.0.1 as a host should: only the files in that
folder, each with its type, the brotli or gzip copy beside it (X.br, X.gz, made by tools/web/build_sw.mjs) when
the browser takes that encoding, and no-cache so that a new build is seen at the next load (the service worker
keeps the game for offline play; Last-Modified lets the browser revalidate cheaply).

  tools/web/serve_site.py --dir build/web/site [--port 8000]
"""

import argparse
import functools
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".mp4": "application/octet-stream", ".ogg": "audio/ogg"}
# (encoding, suffix of the copy), the smaller first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # one connection for the page's files, as a host keeps it alive
    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], "application/octet-stream")

    def accepted(self):
        # "gzip, deflate, br" or "br;q=1.0, gzip;q=0.8": the names, less those refused with q=0
        names = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            fields = [f.strip() for f in part.split(";")]
            if fields[0] and not any(f.replace(" ", "") in ("q=0", "q=0.0") for f in fields[1:]):
                names.add(fields[0].lower())
        return names

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        encoding, served = None, path
        for name, suffix in ENCODINGS:
            if name in self.accepted() and os.path.isfile(path + suffix):
                encoding, served = name, path + suffix
                break
        try:
            body = open(served, "rb")
        except OSError:
            self.send_error(404)
            return None
        stat = os.fstat(body.fileno())
        since = self.headers.get("If-Modified-Since")
        modified = self.date_time_string(int(stat.st_mtime))
        if since == modified:
            body.close()
            self.send_response(304)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return body

    def list_directory(self, path):  # never a listing of the folder
        self.send_error(404)
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--dir", required=True, help="the site folder")
    parser.add_argument("--port", type=int, default=8000)
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.dir, "index.html")):
        sys.exit("serve_site: %s has no index.html (scripts/test.d/40-web-check builds it)" % options.dir)
    handler = functools.partial(SiteHandler, directory=os.path.abspath(options.dir))
    with http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler) as server:
        print("serve_site: http://127.0.0.1:%d/ serves %s (Ctrl-C stops it)" % (options.port, options.dir), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
