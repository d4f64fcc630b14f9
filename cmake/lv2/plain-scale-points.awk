# Rewrites the scale points in the dsp.ttl that JUCE 7's LV2 wrapper writes.
#
# The wrapper declares each parameter's range in plain units (a choice of six
# items: lv2:minimum 0, lv2:maximum 5) and exchanges plain values with the
# host, but writes the scale points' rdf:value on the 0..1 scale (0, 0.2, ...
# 1). A host that offers those labels sends 0.2 for the second item, which the
# plug-in reads as a plain value and snaps to the first. Mapping each point
# onto the declared range (value = minimum + point * (maximum - minimum)) makes
# labels, range and the values exchanged agree, as JUCE 8 writes them.
#
# Usage: awk -v out=FIXED.ttl -f plain-scale-points.awk dsp.ttl
BEGIN { marker = "# Scale points hold plain values (rewritten after the build)." }
NR == 1 && $0 == marker { done = 1 }
function isInteger(x) { return x == int(x) }
function plain(point,    value) {
    value = minimum + point * (maximum - minimum)
    if (isInteger(minimum) && isInteger(maximum))
        return sprintf("%.0f", value)
    return sprintf("%.9g", value)
}
NR == 1 && !done { print marker > out }
# Each parameter starts an unindented subject; its range comes before its points.
/^[^ \t]/ { minimum = ""; maximum = "" }
!done && /^\tlv2:minimum / { minimum = $2 + 0 }
!done && /^\tlv2:maximum / { maximum = $2 + 0 }
!done && /^\t\trdf:value / && minimum != "" && maximum != "" {
    print "\t\trdf:value " plain($2 + 0) " ;" > out
    next
}
{ print > out }
