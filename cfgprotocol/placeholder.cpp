// replaced as the command channel is built
