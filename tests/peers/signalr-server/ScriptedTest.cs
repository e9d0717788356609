namespace Qv.SignalrPeer;

internal sealed record ScriptedOption(string Id, string Text);

// What one student answers and how long the answer took on the run's clock (scores depend on it, so it is
// scripted rather than measured: every run scores the same).
internal sealed record ScriptedAnswer(string StudentId, string[] OptionIds, double? Numeric, long ElapsedMs);

internal sealed record ScriptedQuestion(
    string Id, string Text, string Type, ScriptedOption[] Options, string[] CorrectOptionIds, double? CorrectNumeric,
    ScriptedAnswer[] Answers)
{
    public bool IsNumeric => Type == "NUMERIC";
}

internal sealed record ScriptedStudent(string Id, string Name);

// The one small live test every run plays: a single choice, a multiple choice and a numeric question, and a
// class of three who answer every question, one of them wrongly each time, giving a leaderboard with three
// different badges and a fastest student who is not the winner. A question revealed before its answers are
// in shows students without an answer.
internal static class ScriptedTest
{
    public const string TestId = "peer-test";
    public const string Title = "Peer check: three questions";
    public const string BatchName = "Peer batch";
    public const int SecondsPerQuestion = 20;

    public static readonly ScriptedStudent[] Students =
    [
        new("peer-student-1", "Asha Rao"),
        new("peer-student-2", "Ben Okafor"),
        new("peer-student-3", "Chen Wei"),
    ];

    public static readonly ScriptedQuestion[] Questions =
    [
        new("peer-q1", "Which planet is known as the Red Planet?", "SINGLE",
            [new("q1-a", "Venus"), new("q1-b", "Mars"), new("q1-c", "Jupiter"), new("q1-d", "Saturn")],
            ["q1-b"], null,
            [
                new("peer-student-1", ["q1-b"], null, 2000),
                new("peer-student-2", ["q1-b"], null, 1000),
                new("peer-student-3", ["q1-c"], null, 6000),
            ]),
        new("peer-q2", "Which of these numbers are prime?", "MULTI",
            [new("q2-a", "2"), new("q2-b", "4"), new("q2-c", "7"), new("q2-d", "9")],
            ["q2-a", "q2-c"], null,
            [
                new("peer-student-1", ["q2-a", "q2-c"], null, 5000),
                new("peer-student-2", ["q2-a"], null, 500),
                new("peer-student-3", ["q2-c", "q2-a"], null, 7000),
            ]),
        new("peer-q3", "What is 85 divided by 2?", "NUMERIC", [], [], 42.5,
            [
                new("peer-student-1", [], 42.5, 4000),
                new("peer-student-2", [], 40, 800),
                new("peer-student-3", [], 42.5, 9000),
            ]),
    ];
}
