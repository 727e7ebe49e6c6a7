#!/usr/bin/env bash
# Builds the Debian packages from a build folder, unpacks them into a scratch root and runs the
# installed programs from there, as a workstation would after installing them; checks what
# lintian says of the packages.
# usage: packages_test.sh build PACKAGE|lintian PACKAGE|installed BUILD_FOLDER SCRATCH_FOLDER VERSION
#   build PACKAGE    makes one of the three packages into SCRATCH_FOLDER/packages
#   lintian PACKAGE  checks that lintian finds no error in it
#   installed        checks their fields, unpacks them and runs the installed programs
set -euo pipefail

step=$1
if [ "$step" = build ] || [ "$step" = lintian ]; then
    package=$2
    shift
fi
build=$(realpath "$2")
scratch=$(realpath -m "$3")
version=$4
names=(libconsultapedidos erphost erpctl)
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
private=usr/lib/$multiarch/consultapedidos

# phase NAME: starts a phase of the test, with the seconds since the test began.
phase() {
    echo "== $1 (${SECONDS} s in)"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# bounded SECONDS WHAT COMMAND...: runs COMMAND, failing with WHAT if it has not ended by then.
bounded() {
    local seconds=$1 what=$2
    shift 2
    local status=0
    timeout --kill-after=10 "$seconds" "$@" || status=$?
    if ((status == 124 || status == 137)); then
        fail "$what did not end within $seconds s"
    fi
    return "$status"
}

# Each package is made by a cpack of its own, so that the three are made side by side:
# dpkg-shlibdeps takes most of the time, on each package's binaries alone.
if [ "$step" = build ]; then
    phase "building the package $package"
    mkdir -p "$scratch/packages"
    rm -rf "$scratch/cpack-$package" "$scratch/packages/${package}_"*
    ERP_PACKAGE_COMPONENT=$package bounded 600 "cpack of $package" cpack \
        --config "$build/CPackConfig.cmake" -B "$scratch/cpack-$package" \
        >"$scratch/cpack-$package.log" 2>&1 || { cat "$scratch/cpack-$package.log"; fail "cpack"; }
    mv "$scratch/cpack-$package/${package}_${version}_${arch}.deb" "$scratch/packages/" ||
        fail "cpack made no package $package: $(ls "$scratch/cpack-$package")"
    exit 0
fi

packages=()
for name in "${names[@]}"; do
    deb="$scratch/packages/${name}_${version}_${arch}.deb"
    [ -f "$deb" ] || fail "no package $(basename "$deb") among: $(ls "$scratch/packages")"
    packages+=("$deb")
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$name's version is not $version"
    printf '%-20s %8d bytes, %6d KiB installed\n' "$name" "$(stat -c %s "$deb")" \
        "$(dpkg-deb -f "$deb" Installed-Size)"
done

if [ "$step" = lintian ]; then
    phase "lintian of $package"
    status=0
    bounded 600 "lintian" lintian --tag-display-limit 0 \
        "$scratch/packages/${package}_${version}_${arch}.deb" >"$scratch/lintian-$package.txt" 2>&1 ||
        status=$?
    cat "$scratch/lintian-$package.txt"
    if grep -q '^E: ' "$scratch/lintian-$package.txt" || ((status != 0)); then
        fail "lintian reports errors in $package (exit $status)"
    fi
    echo "lintian: no error"
    exit 0
fi

# depends DEB PATTERN: the package's Depends field matches the extended regular expression.
depends() {
    dpkg-deb -f "$1" Depends | grep -Eq "$2" ||
        fail "$(basename "$1") does not depend on /$2/: $(dpkg-deb -f "$1" Depends)"
}
phase "dependencies"
lib=${packages[0]} host=${packages[1]} ctl=${packages[2]}
for deb in "${packages[@]}"; do
    echo "$(dpkg-deb -f "$deb" Package): $(dpkg-deb -f "$deb" Depends)"
    # Every dependency is a package this machine, which built them, has, or one of ours.
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/[|(].*//; s/ //g' | while read -r need; do
        [ -z "$need" ] || [ "$need" = libconsultapedidos ] ||
            dpkg-query -W "$need" >/dev/null 2>&1 || fail "$(basename "$deb") needs unknown $need"
    done
done
depends "$lib" '(^|, )qt6-translations-l10n'
depends "$lib" 'libsqlite3-0'
depends "$lib" 'libqt6widgets6'
depends "$host" "libconsultapedidos \(= $version\)"
depends "$host" 'libqt6widgets6'
depends "$ctl" "libconsultapedidos \(= $version\)"
depends "$ctl" 'libc6'

phase "unpacking into a scratch root"
root=$scratch/root
rm -rf "$root" "$scratch/home" "$scratch/demo"
mkdir -p "$root" "$scratch/home"
for deb in "${packages[@]}"; do
    dpkg-deb -x "$deb" "$root"
done
for file in usr/bin/erpctl usr/bin/erphost "$private/erphost" "$private/libconsultapedidos.so" \
    "$private/traducaodevexpress.ini" usr/share/consultapedidos/traducaodevexpress.ini \
    usr/share/applications/erphost.desktop usr/share/icons/hicolor/scalable/apps/erphost.svg \
    usr/share/man/man1/erphost.1.gz usr/share/man/man1/erpctl.1.gz \
    usr/share/bash-completion/completions/erpctl usr/share/doc/erpctl/copyright; do
    [ -e "$root/$file" ] || fail "$file is not installed (or a link to nothing)"
done
[ -L "$root/usr/bin/erphost" ] || fail "usr/bin/erphost is not a link to the host's folder"
# Nothing installed looks for libraries in the build folder.
for elf in "$root/usr/bin/erpctl" "$root/$private"/erphost "$root/$private"/*.so; do
    runpath=$(readelf -d "$elf" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')
    case "$runpath" in
    '$ORIGIN' | '$ORIGIN/../lib/'"$multiarch"'/consultapedidos') ;;
    *) fail "$(basename "$elf") searches its libraries in '$runpath'" ;;
    esac
done
zcat "$root/usr/share/man/man1/erpctl.1.gz" | grep -q 'erpctl orders' ||
    fail "erpctl's manual page does not describe erpctl orders"
zcat "$root/usr/share/man/man1/erphost.1.gz" | grep -q 'screenshot' ||
    fail "erphost's manual page does not describe --screenshot"
grep -qx 'Exec=erphost' "$root/usr/share/applications/erphost.desktop" ||
    fail "the menu entry does not start erphost"

# The completion offers erpctl's commands and the values of an option.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _erpctl
             printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/erpctl" "$@"
}
[ "$(complete_words erpctl or)" = orders ] || fail "completion of 'erpctl or': $(complete_words erpctl or)"
[ "$(complete_words erpctl orders --kind '' | tr '\n' ' ')" = "F E " ] ||
    fail "completion of --kind: $(complete_words erpctl orders --kind '')"

phase "running the installed programs"
# A user of its own: the host's demo database and settings must not come from this machine's.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
unset CONSULTAPEDIDOS_SETTINGS CONSULTAPEDIDOS_LIBRARY LD_LIBRARY_PATH DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# The programs' clock stands at a second before midnight, as in the other tests: the demo is dated
# by it and the listing asks for its day.
today=2026-11-16
export ERP_CLOCK="$today 23:59:59"
db=$scratch/demo
bounded 300 "erpctl demo-db create" "$root/usr/bin/erpctl" demo-db create "$db" --size small ||
    fail "the installed erpctl demo-db create"
bounded 120 "erpctl orders" "$root/usr/bin/erpctl" orders --db "$db" --user DEMO --company 1 \
    --from "$today" --to "$today" --kind F --format csv >"$scratch/orders.csv" ||
    fail "the installed erpctl orders"
rows=$(($(wc -l <"$scratch/orders.csv") - 1))
((rows > 0)) || fail "erpctl orders listed no order of the demo: $(cat "$scratch/orders.csv")"
echo "erpctl orders: $rows orders"

# The host reads the database from the user's settings file, where a workstation keeps it.
mkdir -p "$XDG_CONFIG_HOME/erp"
cp "$db/erp-settings.ini" "$XDG_CONFIG_HOME/erp/erp-settings.ini"
bounded 180 "erphost --screenshot" "$root/usr/bin/erphost" --screenshot "$scratch/screen.png" ||
    fail "the installed erphost --screenshot"
[ "$(head -c 8 "$scratch/screen.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "erphost wrote no PNG file"
[ ! -e "$XDG_DATA_HOME/erphost/demo-database" ] ||
    fail "erphost opened a demo database instead of the one the settings name"
echo "erphost --screenshot: $(stat -c %s "$scratch/screen.png") bytes"

