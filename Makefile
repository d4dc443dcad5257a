# Shortcuts for build.sh, which installs what the build needs first.
.PHONY: run test sanitize clang warnings bench package windows fuzz
run test sanitize clang warnings bench package windows fuzz:
	./build.sh $@
