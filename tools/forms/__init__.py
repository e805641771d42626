"""The forms compiler. docs/adding-a-setting.md describes its language.

syntax -> reader -> model, and from the model: ifr (the forms package), blob (the setup data) and headers.
"""
