# What the packaging tests' scripts share: a failure, and a skip as CTest
# counts it (77 is each such test's SKIP_RETURN_CODE).
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
skip() {
  echo "skipped: $*"
  exit 77
}
