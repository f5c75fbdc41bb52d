// Builds the precompiled headers of the tests.
