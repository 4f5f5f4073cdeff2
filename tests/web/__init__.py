"""The browser edition in headless Chromium (web_test, touch_test)."""
