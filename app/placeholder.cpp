// replaced as the window is built
