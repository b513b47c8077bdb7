#!/usr/bin/env bash
# The type of encrypted files and the desktop entry that opens them, as the package installs
# them: shared-mime-info gives *.enc the type, the entry claims that type, and it hands the
# files over to the decrypt wizard through the context menu's helper.
#   opens_enc_files.sh <packaging folder> <scratch folder>
set -uo pipefail
packaging="$1"
scratch="$2"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch/mime/packages"
cp "$packaging/vantrel-mime.xml" "$scratch/mime/packages/vantrel.xml"
warnings="$(XDG_DATA_HOME="$scratch" update-mime-database "$scratch/mime" 2>&1)" || fail "update-mime-database failed: $warnings"
[[ -z $warnings ]] || fail "update-mime-database: $warnings"
type="$(sed -n 's/^.*<mime-type type="\([^"]*\)".*$/\1/p' "$packaging/vantrel-mime.xml")"
grep -qx "$type:\*\.enc" "$scratch/mime/globs" 2>/dev/null || fail "*.enc is not of the type $type"
[[ -f $scratch/mime/$type.xml ]] || fail "$type is not registered"

entry="$packaging/com.halcorne.Vantrel.Decrypt.desktop.in"
value() { sed -n "s/^$1=//p" "$entry"; }
[[ "$(value MimeType)" == "$type;" ]] || fail "the entry claims $(value MimeType), not $type"
[[ "$(value Exec)" == "@VANTREL_INSTALLED_PROGRAM_DIR@/vantrel-context-menu /decrypt %F" ]] ||
  fail "the entry does not hand files to the decrypt wizard: $(value Exec)"
[[ "$(value TryExec)" == "@VANTREL_INSTALLED_PROGRAM_DIR@/vantrel-context-menu" ]] ||
  fail "the entry's TryExec: $(value TryExec)"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
rm -rf "$scratch"
echo "*.enc files open in the decrypt wizard"
