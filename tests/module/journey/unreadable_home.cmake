# A new run of the unreadable-home journey: a fresh folder whose saved home is not a home at all
# (cut off mid-record, as a write that never finished leaves it).
file(REMOVE_RECURSE ${DIR})
file(WRITE ${DIR}/data/building/user123_family123.json "{\"floors\":[{\"name\":\"F1\",\"rooms\":[{\"linearWalls\":[{\"sta")
