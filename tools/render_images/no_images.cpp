// Stands in for the rendered image resources while there are none.
