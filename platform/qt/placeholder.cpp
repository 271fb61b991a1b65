// replaced as the window layer is built
