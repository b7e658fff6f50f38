# Sourced by web and test: makes sure the Debian packages the web build and its tests need
# are present, and that apt can fetch source packages. As root it installs what is
# missing; otherwise it prints what to run and stops.
source "$(dirname "${BASH_SOURCE[0]}")/deps.sh"

SHARP_EYES_WEB_PACKAGES=(emscripten dpkg-dev python3-pil python3-fonttools gzip webp)
SHARP_EYES_WEB_TEST_PACKAGES=(chromium)

# The libraries are built from this release's source packages: apt needs deb-src lines.
ensure_source_packages() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
    return 0
  fi
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [ "$(id -u)" -ne 0 ] || [ -z "$codename" ]; then
    echo "apt has no source packages: add a deb-src line for Debian $codename and run apt-get update"
    exit 1
  fi
  echo "Adding Debian's source packages ($codename) to apt's sources"
  cat >/etc/apt/sources.list.d/sharp-eyes-src.sources <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update -qq || {
    echo "apt-get update failed" >&2
    exit 1
  }
}

ensure_web_build_tools() {
  ensure_packages "${SHARP_EYES_WEB_PACKAGES[@]}"
  ensure_source_packages
}

ensure_web_test_tools() {
  ensure_packages "${SHARP_EYES_WEB_TEST_PACKAGES[@]}"
  # Any node with npm will do (the machine's may not be Debian's, whose npm would clash).
  command -v node >/dev/null && command -v npm >/dev/null || ensure_packages nodejs npm
}

# WebKit's part of the suite (Safari's engine): WebKitGTK's WebDriver, whose package brings
# the MiniBrowser, and a display for it. Tried, never required: without them that part is
# skipped and says so.
SHARP_EYES_WEBKIT_TEST_PACKAGES=(webkit2gtk-driver xvfb)

try_webkit_test_tools() {
  local missing=() p
  for p in "${SHARP_EYES_WEBKIT_TEST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing WebKit's test packages: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" ||
      echo "They did not install: WebKit's part of the web suite is skipped" >&2
  else
    echo "Missing ${missing[*]} (sudo apt-get install -y ${missing[*]}): WebKit's part of the web suite is skipped" >&2
  fi
}
