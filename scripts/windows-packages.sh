# What the Windows program, its installer and its .zip are built with, and what its tests
# run with besides: sourced by every script that builds it.
windows_build_packages=(
    cmake make python3 libasio-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    librsvg2-bin wixl msitools python3-olefile
)
windows_test_packages=(
    googletest wine wine64 xvfb xauth xdotool iproute2 fonts-wine dnsmasq-base avahi-daemon
)
