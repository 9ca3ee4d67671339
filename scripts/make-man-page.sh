#!/bin/sh
# Makes the manual page xthost(1) from the program's own help: a section for
# each command that `xthost --help` lists, with its synopsis, description and
# options, and one for the session language of run.
# Usage: scripts/make-man-page.sh XTHOST VERSION OUTPUT
set -eu
xthost=$1
version=$2
output=$3

# Text as it is, in a block that roff neither fills nor reads as requests:
# backslashes escaped, a leading dot or quote made harmless.
verbatim() {
    printf '.nf\n'
    sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
    printf '.fi\n'
}

commands=$("$xthost" --help | sed -n 's/^  xthost \([a-z][a-z-]*\) .*/\1/p')
run_help=$("$xthost" run --help)
{
    printf '.TH XTHOST 1 "" "xthost %s" "User Commands"\n' "$version"
    printf '.SH NAME\nxthost \\- the stand-in page-layout host of Tolme Zorvane Pro\n'
    printf '.SH SYNOPSIS\n'
    "$xthost" --help | sed -n '/^commands:/,/^$/p' | sed -e '1d' -e '/^$/d' -e '/^    [^ ]/d' \
        -e 's/^  //' | verbatim
    printf '.SH DESCRIPTION\n'
    printf 'xthost loads a build of the Tolme Zorvane Pro picture-information plug-in as a\n'
    printf 'page-layout host would, and works its picture window: \\fBinspect\\fR prints the\n'
    printf "window's rows for picture files, \\\\fBrun\\\\fR drives it from a session of actions,\n"
    printf 'and \\fBload\\fR shows what the plug-in'"'"'s life cycle did. Without \\fB\\-\\-plugin\\fR\n'
    printf 'it loads the plug-in build installed beside it.\n'
    printf '.SH COMMANDS\n'
    for command in $commands; do
        printf '.SS %s\n' "$command"
        if [ "$command" = run ]; then
            printf '%s\n' "$run_help" | sed '/^the session: /,$d' | sed '1d'
        else
            "$xthost" "$command" --help | sed '1d'
        fi | verbatim
    done
    printf '.SH SESSION LANGUAGE\n'
    printf 'The lines of \\fBxthost run\\fR, from \\fB\\-\\-script\\fR, standard input or the terminal.\n'
    printf '%s\n' "$run_help" | sed -n '/^the session: /,$p' | verbatim
    printf '.SH EXIT STATUS\n'
    printf '0 when the command did all it was asked, 1 when a file was refused, a session\n'
    printf 'line failed or standard output could not be written, 2 for a usage error.\n'
    printf '.SH FILES\n'
    printf '.TP\n\\fI$XDG_CONFIG_HOME/xthost/XTension Files/\\fR\n'
    printf "the plug-in's preferences (\\\\fB\\\\-\\\\-config\\\\-home\\\\fR moves them)\n"
    printf '.TP\n\\fI$XDG_STATE_HOME/macsys/directory-ids\\fR\n'
    printf 'the folder ids that stored file specifications name (\\fB\\-\\-state\\-home\\fR)\n'
    printf '.SH SEE ALSO\n'
    printf 'The documents installed in \\fI/usr/share/doc/xthost/\\fR (or under the prefix\n'
    printf 'xthost was installed to): README.md and docs/xthost.md.\n'
} > "$output.tmp"
mv "$output.tmp" "$output"
