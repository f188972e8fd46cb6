#!/usr/bin/env bash
# Fails when a file includes a header of a folder it must not depend on, and
# prints each such include. The layers:
#   platform < framework < studio and tracemon: platform includes no other
#     folder of ours, framework neither studio/ nor tracemon/;
#   common < rlyapi: common, the middleware and the simulators see only
#     rlyapi's C headers (rlyapi/include) of the library;
#   common and rlyapi include neither framework/ nor simulators/ nor the
#     middleware; the middleware's protocol (protocol/), which rlyapi32
#     hides inside itself, is rlyapi's and the middleware's, not common's;
#   protocol includes nothing of ours but platform;
#   the middleware never includes simulators/;
#   servodb and servolib include neither studio/ nor framework/;
#   the drive link (studio/link) includes no window: nothing of studio/app,
#     charts, documents, tuning, toolwindows, wizards or connection;
#   QF-Net's folders include downwards only: netconfig/support < plc and
#     controls < network and tables < units < tools < views < app; folders
#     of one layer include nothing of each other, and a new folder needs a
#     layer.
# Tests (tests/ folders), test support (testing/) and benchmarks (bench/) put
# the layers together and are not checked.
#
# An include is resolved as the compiler finds it: beside the including file,
# then from the top of the tree, then in the folder of ours that holds a file
# of that name and lies nearest the including file (rlyapi/include and the
# like). Includes of generated files resolve to nothing and are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- '*.c' '*.cpp' '*.h' |
awk '
    # The tracked files, then the include lines "file:line:text".
    FNR == NR { tracked[$0] = 1; names[++count] = $0; next }

    function normal(path,   parts, n, i, out, k, kept) {
        n = split(path, parts, "/"); k = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "." || parts[i] == "") continue
            if (parts[i] == ".." && k > 0) { k--; continue }
            kept[++k] = parts[i]
        }
        out = kept[1]
        for (i = 2; i <= k; i++) out = out "/" kept[i]
        return out
    }
    function common_prefix(a, b,   i) {
        for (i = 1; i <= length(a) && substr(a, i, 1) == substr(b, i, 1); i++);
        return i - 1
    }
    function resolve(from, header,   dir, path, i, best, score, s) {
        dir = from; sub(/\/[^\/]*$/, "", dir)
        if (dir == from) dir = ""
        path = normal(dir "/" header)
        if (path in tracked) return path
        path = normal(header)
        if (path in tracked) return path
        best = ""; score = -1
        for (i = 1; i <= count; i++)
            if (substr(names[i], length(names[i]) - length(header)) == "/" header) {
                s = common_prefix(names[i], from)
                if (s > score) { best = names[i]; score = s }
            }
        return best
    }
    function folder(path) { sub(/\/.*/, "", path); return path }
    # The folder below netconfig/ ("" for a file of netconfig/ itself).
    function netFolder(path) {
        sub(/^netconfig\//, "", path)
        if (path !~ /\//) return ""
        sub(/\/.*/, "", path)
        return path
    }
    # The layer of a folder of netconfig/, lowest first; -1 for none.
    function netLayer(name) {
        if (name == "support") return 0
        if (name == "plc" || name == "controls") return 1
        if (name == "network" || name == "tables") return 2
        if (name == "units") return 3
        if (name == "tools") return 4
        if (name == "views") return 5
        if (name == "app") return 6
        if (name == "") return 7
        return -1
    }

    # Why `from` must not include `to`, or "" when it may.
    function broken(from, to,   f, t, fn, tn) {
        f = folder(from); t = folder(to)
        if (from ~ /^studio\/link\// && to ~ /^studio\/(app|charts|documents|tuning|toolwindows|wizards|connection)\//)
            return "the drive link includes a window header"
        if (f == "netconfig" && t == "netconfig" && (fn = netFolder(from)) != (tn = netFolder(to))) {
            if (netLayer(fn) < 0) return "netconfig/" fn " has no layer among the QF-Net folders"
            if (netLayer(tn) < 0) return "netconfig/" tn " has no layer among the QF-Net folders"
            if (netLayer(tn) >= netLayer(fn))
                return "the QF-Net folders include downwards only (support < plc, controls < network, tables < units < tools < views < app)"
        }
        if (f == t) return ""
        if (f == "platform") return "platform includes no other folder"
        if (f == "framework" && (t == "studio" || t == "tracemon")) return "framework is below studio and tracemon"
        if ((f == "common" || f == "middleware" || f == "simulators") && t == "rlyapi" && to !~ /^rlyapi\/include\//)
            return f " sees only the C headers of rlyapi (rlyapi/include)"
        if ((f == "common" || f == "rlyapi") && (t == "framework" || t == "simulators"))
            return f " includes neither framework/ nor simulators/"
        if (f == "common" && (t == "middleware" || t == "protocol"))
            return "common includes nothing of the middleware or its protocol"
        if (f == "rlyapi" && t == "middleware") return "rlyapi sees only the middleware protocol (protocol/)"
        if (f == "protocol" && t != "platform") return "protocol includes nothing of ours but platform"
        if (f == "middleware" && t == "simulators") return "the middleware never includes simulators/"
        if ((f == "servodb" || f == "servolib") && (t == "studio" || t == "framework"))
            return f " includes neither studio/ nor framework/"
        return ""
    }

    {
        file = $0; sub(/:.*/, "", file)
        rest = substr($0, length(file) + 2)
        line = rest; sub(/:.*/, "", line)
        if (file ~ /(^|\/)tests\// || file ~ /^(testing|bench)\//) next
        header = rest; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
        to = resolve(file, header)
        if (to == "") next
        why = broken(file, to)
        if (why == "") next
        printf "%s:%s: includes \"%s\" (%s): %s\n", file, line, header, to, why
        found++
    }
    END {
        if (found) { printf "check-includes: %d include(s) break the layers\n", found; exit 1 }
    }
' <(git ls-files) -
