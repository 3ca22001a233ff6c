"""Course builder: expands the compact course descriptions of levels/ into the level templates and their clips."""
