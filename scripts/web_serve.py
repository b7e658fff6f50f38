"""Serves the built web version on 127.0.0.1 only: each file as it is, or its .gz copy
(Content-Encoding: gzip) when the browser takes gzip. Every answer carries an ETag and
a Last-Modified date and must be revalidated before the browser's HTTP cache uses it
again (the page's service worker keeps the offline copy): a revalidation of an unchanged
file is answered 304 with no body, so the worker's copy of what the page fetched costs
only headers. Paths never leave the folder served.

Usage: web_serve.py [--port N] FOLDER
"""

import argparse
import email.utils
import http.server
import os
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
        ".css": "text/css",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        takes_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        served = packed if takes_gzip and os.path.isfile(packed) else path
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        try:
            info = os.fstat(f.fileno())
            # Each form of each file its own tag: the gzip copy is other bytes.
            tag = '"%x-%x%s"' % (info.st_size, info.st_mtime_ns, "-gz" if served == packed else "")
            if self.unchanged(tag, info.st_mtime):
                f.close()
                self.send_response(304)
                self.send_header("ETag", tag)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            if served == packed:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(info.st_size))
            self.send_header("ETag", tag)
            # The date is in whole seconds: one given while the file's second is still
            # running could not tell a change made later in that second, and the browser
            # would be told its copy is current. Such a file is sent without it, once.
            if int(info.st_mtime) < int(time.time()):
                self.send_header("Last-Modified", self.date_time_string(int(info.st_mtime)))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    # Whether the browser's copy is still the file: its tag matches, or, where it sends
    # no tag, the file is no newer than its copy.
    def unchanged(self, tag, modified):
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            offered = [t.strip() for t in tags.split(",")]
            return "*" in offered or tag in offered or "W/" + tag in offered
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        if when is None:
            return False
        return int(modified) <= when.timestamp()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("SHARP_EYES_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description="Serves the built web version.")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("folder")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)  # noqa: E731
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"serving {folder} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
