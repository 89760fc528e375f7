// Placeholder unit for a platform folder with no sources yet.
