#!/usr/bin/env bash
# run.sh builds only the program (a newcomer's first start does not wait for
# the tests and benchmarks); test.sh builds everything. Checked with a cmake
# that only records how it is called.
set -u
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat > "$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >> "$CALLS"
FAKE
chmod +x "$work/bin/cmake"
export CALLS="$work/calls"

build_call() {  # the build line vek_build gives for the arguments named in $1
  : > "$CALLS"
  PATH="$work/bin:$PATH" bash -c "source '$root/scripts/setup.sh'; vek_build $1"
  grep -- "--build" "$CALLS"
}

status=0
# The argument run.sh passes to vek_build.
run_args="$(sed -n 's/^vek_build\(.*\)$/\1/p' "$root/run.sh")"
test_args="$(sed -n 's/^vek_build\(.*\)$/\1/p' "$root/test.sh")"
run_line="$(build_call "$run_args")"
test_line="$(build_call "$test_args")"
case "$run_line" in
  *"--target vek") ;;
  *) echo "run.sh builds: $run_line (expected the program alone)"; status=1 ;;
esac
case "$test_line" in
  *--target*) echo "test.sh builds: $test_line (expected everything)"; status=1 ;;
esac
[ "$status" -eq 0 ] && echo "run.sh builds the program alone, test.sh everything"
exit "$status"
