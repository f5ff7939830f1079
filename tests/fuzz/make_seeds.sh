#!/usr/bin/env bash
# Writes the deep-nesting seeds into the corpus folders given (one per target, as
# FOLDER/<target>): inputs of about 100 KB, past libFuzzer's default -max_len, of the
# shapes that once overflowed the stack. Generated rather than kept in the tree.
#   tests/fuzz/make_seeds.sh OUT
set -euo pipefail
out=$1
sep=$'\n--8<--\n'
rep() { local s=$1 n=$2; printf "%${n}s" '' | sed "s/ /$s/g"; }
mkdir -p "$out"/{category_list,progress,json}
deep_json="$(rep '[' 50000)$(rep ']' 50000)"
deep_xml="<categories tolanguage=\"x\">$(rep '<c>' 31000)$(rep '<\/c>' 31000)</categories>"
shallow_xml=$(cat "$(dirname "$0")/../../res/res_algebra/Categories_algebra.xml")
printf '%s' "$deep_xml" > "$out/category_list/deep_xml"
printf '%s%s%s' "$shallow_xml" "$sep" "$deep_json" > "$out/category_list/deep_level_json"
printf '%s%s[[%s]]' "$shallow_xml" "$sep" "$(rep '[' 100)$(rep ']' 100)" > "$out/category_list/level_json_102_deep"
printf '{"categories":[],"x":%s}' "$deep_json" > "$out/progress/deep"
printf '%s' "$deep_json" > "$out/json/deep"
