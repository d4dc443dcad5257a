# Shortcuts for build.sh, which installs what the build needs first.
.PHONY: run test sanitize bench
run test sanitize bench:
	./build.sh $@
