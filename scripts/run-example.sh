#!/bin/sh
# Runs the suite's main job on the shipped example.
echo "The example is not available in this build yet." >&2
exit 1
