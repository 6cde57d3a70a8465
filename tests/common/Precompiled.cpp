// The translation unit the Qt tests' precompiled headers are built for; nothing of it is linked.
