"""The build-time tools. Run each from the repository's root as `python3 -m tools.NAME`."""
