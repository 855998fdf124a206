// Accessors for the built-in show data.
