#!/usr/bin/env python3
"""Prints the simple case folding of Unicode as runs for src/files/FolderListing.cpp, from
Python's own Unicode database: {first code point, count, delta, stride}, where count code points
from the first, stride apart, fold to themselves plus delta. A code point whose full folding is
longer than one (German sharp s) keeps its one-character lower case, if any, as the simple
folding does. Usage: tools/case_folding_runs.py > runs.txt"""
import sys, unicodedata

pairs = []
for cp in range(0x110000):
    if 0xD800 <= cp <= 0xDFFF:
        continue
    c = chr(cp)
    folded = c.casefold()
    if len(folded) != 1:
        folded = c.lower()
    if len(folded) == 1 and folded != c:
        pairs.append((cp, ord(folded)))

runs = []
i = 0
while i < len(pairs):
    first, to = pairs[i]
    delta = to - first
    best = (1, 1)
    for stride in (1, 2):
        n = 1
        while (i + n < len(pairs) and pairs[i + n][0] == first + n * stride
               and pairs[i + n][1] - pairs[i + n][0] == delta):
            n += 1
        if n > best[0]:
            best = (n, stride)
    runs.append((first, best[0], delta, best[1]))
    i += best[0]

print('// Unicode %s: %d code points in %d runs' % (unicodedata.unidata_version, len(pairs), len(runs)))
for first, count, delta, stride in runs:
    print('    {0x%04X, %d, %d, %d},' % (first, count, delta, stride))
