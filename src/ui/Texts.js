.pragma library
// The shared components' own texts, kept together until they come from the strings catalogue.

var keepGoing = "Keep going"
var somethingWentWrong = "Something went wrong"
var sessionExpired = "Your sign-in has expired. Sign in again."
var signIn = "Sign in"
var tryAgain = "Try again"
var statusLobby = "In lobby"
var statusRunning = "Running"
var statusFinished = "Finished"
var statusCancelled = "Cancelled"
var pageNotFound = "Page Not Found"
var pageNotFoundError = "page not found"
var goHome = "Go to home page"
