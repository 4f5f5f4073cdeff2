"""The tests that drive a real window, browser or installed package, as one Python package.

Each is run from the checkout's root as a module, for example
python3 -B -m tests.window.window_test (-B: no __pycache__ in the checkout).
"""
