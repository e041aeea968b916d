// The numbered migrations of the two databases live beside this file as .sql resources.
