"""The Debian package, checked, installed and played (package_test)."""
