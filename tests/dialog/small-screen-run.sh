#!/usr/bin/env bash
# The dialog tests of a small screen at a high DPI (SmallScreen.*), and those
# of the window's size and the About box once more there: 1024 x 768 pixels
# at 144 DPI, on a virtual display of their own and in a Wine prefix of
# their own, whose LogPixels is set to 144, so that the other tests keep
# their screen at 96 DPI.
# Usage: small-screen-run.sh DIALOG-TESTS.EXE PREFIX
set -euo pipefail
tests=$1
prefix=$2
# shellcheck source=scripts/wine-session
source "$(dirname "$0")/../../scripts/wine-session"
wine_session_start "$prefix" 1024x768
trap wine_session_stop EXIT
# The screen's DPI, where Wine reads it when a program starts.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
KADRIX_SMALL_SCREEN=1 wine "$tests" --gtest_filter='SmallScreen.*:MainDialog.Collapsed*:WindowShell.TheAbout*' </dev/null
