# Where install.sh and uninstall.sh put Velloran; sourced by both.
choose_locations() {
    scope=user
    case ${1:-} in
        "") ;;
        --system) scope=system ;;
        -h | --help)
            sed -n '2,/^set /p' "$0" | sed -e '/^set /d' -e 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "$(basename "$0"): unknown option '$1' (use --system, or nothing for the current user)" >&2
            exit 2
            ;;
    esac
    if [[ $scope == user ]]; then
        vst3_dir=$HOME/.vst3 lv2_dir=$HOME/.lv2 bin_dir=$HOME/.local/bin man_dir=$HOME/.local/share/man/man1
        record_dir=$HOME/.local/share/velloran
    else
        # DESTDIR, as packagers use it: the same layout under another root.
        local root=${DESTDIR:-}
        vst3_dir=$root/usr/local/lib/vst3 lv2_dir=$root/usr/local/lib/lv2 bin_dir=$root/usr/local/bin
        man_dir=$root/usr/local/share/man/man1 record_dir=$root/usr/local/share/velloran
    fi
    record=$record_dir/installed
}
