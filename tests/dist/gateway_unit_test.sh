#!/usr/bin/env bash
# korvex88-gateway's systemd unit as systemd reads it: an instance of the template,
# with the built program in place of the installed one, passes systemd-analyze verify,
# and runs as its own user in the dialout group with the system read-only.
#   gateway_unit_test.sh UNIT_FILE PROGRAM
set -euo pipefail
unit=$1 program=$2
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is not installed"; exit 1; }
scratch=$(mktemp -d /tmp/korvex88-unit-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
instance=$scratch/korvex88-gateway@line1.service
sed "s|^ExecStart=/usr/bin/korvex88-gateway |ExecStart=$program |" "$unit" >"$instance"
grep -q "^ExecStart=$program --instance %i$" "$instance" || { echo "FAIL: ExecStart is not the installed program with --instance %i"; exit 1; }
systemd-analyze verify --man=no "$instance"
for setting in User=korvex88 SupplementaryGroups=dialout NoNewPrivileges=yes ProtectSystem=strict PrivateTmp=yes; do
  grep -qx "$setting" "$instance" || { echo "FAIL: the unit lacks $setting"; exit 1; }
done
echo "korvex88-gateway@.service: verified"
