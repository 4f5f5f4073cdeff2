"""The real window under Xvfb (window_test, mouse_window_test) and what they share."""
