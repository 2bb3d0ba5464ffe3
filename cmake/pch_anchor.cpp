// The one source of the object libraries that compile the shared precompiled headers.
