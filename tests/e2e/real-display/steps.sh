# The user's steps; run by run-test with the program started.

# Login: the code, Tab, the password, and Enter presses OK.
login=$(window "Kirjottaudu Quorviin") || die "no login dialog"
active "Kirjottaudu" || die "the login dialog does not have the focus"
shot login
type_text admin
keys Tab
type_text Alku2024
keys Return
gone "Kirjottaudu Quorviin" || die "Enter did not accept the login"
main=$(window "^Quorv") || die "no main window"
shot main-window
