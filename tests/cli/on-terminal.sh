#!/usr/bin/env bash
# Runs a command with a terminal for its standard streams, so that a Windows
# program under Wine has a console; shows what the terminal got without its
# control sequences and exits with the command's status.
# Usage: on-terminal.sh COMMAND [ARG]...
set -uo pipefail
command -v script >/dev/null || { echo "on-terminal.sh: 'script' is missing" >&2; exit 1; }
printf -v line '%q ' "$@"
script -qec "$line" /dev/null </dev/null | sed -e $'s/\e\\[1C/ /g' -e $'s/\e\\[[?0-9;]*[A-Za-z]//g'
