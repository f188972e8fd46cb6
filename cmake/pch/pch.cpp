// Makes the precompiled header of its target.
