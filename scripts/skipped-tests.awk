# Lists each test and test function that skipped, with the reason it gave, from the output
# of a ctest run (ctest's own log, Testing/Temporary/LastTest.log, or what it printed with
# --verbose): ctest itself says only that a test program passed or skipped.
#   GoogleTest:  FILE:LINE: Skipped / REASON... / [  SKIPPED ] Suite.Test (N ms)
#   Qt Test:     SKIP   : Class::function(tag) REASON
# Prints "skipped: NAME: REASON" a line each, once for each.
{
    sub(/^[0-9]+:( |$)/, "") # ctest's test number, where tests ran side by side
    sub(/[\r ]+$/, "")
}
/: Skipped$/ { reason = ""; in_reason = 1; next }
/^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
    name = $0
    sub(/^\[  SKIPPED \] /, "", name)
    sub(/ \([0-9]+ ms\)$/, "", name)
    report(name, reason)
    in_reason = 0
    next
}
in_reason {
    if ($0 != "")
        reason = reason (reason == "" ? "" : " ") $0
    next
}
/^SKIP   : / {
    line = $0
    sub(/^SKIP   : /, "", line)
    split_at = index(line, ") ")
    if (split_at)
        report(substr(line, 1, split_at), substr(line, split_at + 2))
    else
        report(line, "")
}
function report(name, why) {
    if ((name, why) in seen)
        return
    seen[name, why] = 1
    print "skipped: " name ": " (why == "" ? "(no reason given)" : why)
}
