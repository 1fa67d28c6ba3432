#!/bin/sh
# Becomes an X server for one test: the server picks a free display number itself (binding its
# socket is what claims the number, so servers started at the same time never share one) and
# writes it on standard output once it accepts clients. The caller's process is the server:
# ending it ends the server. -noreset: a client that only looks whether the display answers
# must not make the server start over while the program connects.
exec Xvfb -displayfd 1 -screen 0 1024x768x24 -br -nolisten tcp -noreset "$@" 2>/dev/null
