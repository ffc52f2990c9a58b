# Sourced by the scripts that build libraries from Debian's own source
# packages (build-windows-deps, build-web-deps):
#
#   debian_source DIR PACKAGE[=VERSION]
#
# unpacks the source package into DIR/src, with Debian's patches applied by
# dpkg-source, unless a folder of it is there already, and names that
# folder in $src.
#
# apt-get source needs deb-src entries. The machine's apt set-up stays as it
# is: a private one in DIR/apt takes the machine's own deb entries, turned
# into deb-src, with lists and caches of its own. It is made afresh once per
# run of the calling script, the first time a source is missing.

debian_apt_opts=""

debian_make_apt() {
    apt_dir=$1/apt
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/empty.list"
    n=0
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        n=$((n + 1))
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/parts/$n.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        n=$((n + 1))
        # A stanza whose types include deb gets deb-src as its types.
        awk '
            /^[Tt]ypes:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) print "Types: deb-src"; else print "Types: none"; next }
            { print }
        ' "$f" >"$apt_dir/parts/$n.sources"
    done
    debian_apt_opts="-o Dir::Etc::SourceList=$apt_dir/empty.list -o Dir::Etc::SourceParts=$apt_dir/parts \
-o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache -o Debug::NoLocking=1"
    # shellcheck disable=SC2086
    apt-get -q $debian_apt_opts update
}

debian_source() {
    debian_name=${2%%=*}
    mkdir -p "$1/src"
    src=$(find "$1/src" -mindepth 1 -maxdepth 1 -type d -name "$debian_name-*" | head -n 1)
    [ -n "$src" ] && return 0
    [ -n "$debian_apt_opts" ] || debian_make_apt "$1"
    # shellcheck disable=SC2086
    (cd "$1/src" && apt-get -q $debian_apt_opts source "$2")
    src=$(find "$1/src" -mindepth 1 -maxdepth 1 -type d -name "$debian_name-*" | head -n 1)
    [ -n "$src" ] || { echo "no source of $2" >&2; exit 1; }
}
