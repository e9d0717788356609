using System.Security.Claims;
using System.Security.Cryptography;
using System.Text;
using System.Text.Encodings.Web;
using System.Text.Json;
using System.Text.Json.Nodes;
using Microsoft.AspNetCore.Authentication;
using Microsoft.Extensions.Options;

namespace Qv.SignalrPeer;

// Issues and checks HS256 JSON web tokens, as the usual JWT bearer setup would, without its package.
internal sealed class TokenIssuer(string signingKey)
{
    // Signs tokens that must be refused: same shape, other key.
    private const string WrongKey = "qv-peer-some-other-signing-key-9876543210fedcba";

    private static readonly string Header = Base64Url(Encoding.UTF8.GetBytes("""{"alg":"HS256","typ":"JWT"}"""));

    private readonly byte[] _key = Encoding.UTF8.GetBytes(signingKey);

    public string Issue(string user, long lifetimeSeconds, string? role, bool wrongKey, DateTimeOffset now)
    {
        var issuedAt = now.ToUnixTimeSeconds();
        var claims = new JsonObject
        {
            ["sub"] = user,
            ["jti"] = Guid.NewGuid().ToString("N"),
            ["iat"] = issuedAt,
            ["exp"] = issuedAt + lifetimeSeconds,
        };
        if (!string.IsNullOrEmpty(role))
            claims["role"] = role;
        var signed = Header + "." + Base64Url(Encoding.UTF8.GetBytes(claims.ToJsonString()));
        var key = wrongKey ? Encoding.UTF8.GetBytes(WrongKey) : _key;
        return signed + "." + Base64Url(HMACSHA256.HashData(key, Encoding.ASCII.GetBytes(signed)));
    }

    public sealed record Claims(string Subject, string? Id, DateTimeOffset Expires, IReadOnlyList<string> Roles);

    public sealed class TokenException(string message, string description) : Exception(message)
    {
        // The text the bearer challenge reports, worded as the JWT bearer handler words it.
        public string Description { get; } = description;
    }

    // The claims of a token we signed that has not expired, else a TokenException.
    public Claims Validate(string token, DateTimeOffset now)
    {
        var parts = token.Split('.');
        if (parts.Length != 3)
            throw new TokenException("The token is not a signed JSON web token.", "The token is malformed");
        JsonElement header, payload;
        byte[] signature;
        try
        {
            header = JsonDocument.Parse(FromBase64Url(parts[0])).RootElement;
            payload = JsonDocument.Parse(FromBase64Url(parts[1])).RootElement;
            signature = FromBase64Url(parts[2]);
        }
        catch (Exception e) when (e is FormatException or JsonException)
        {
            throw new TokenException("The token is not a signed JSON web token.", "The token is malformed");
        }
        if (header.ValueKind != JsonValueKind.Object || payload.ValueKind != JsonValueKind.Object ||
            !header.TryGetProperty("alg", out var alg) || alg.ValueKind != JsonValueKind.String ||
            alg.GetString() != "HS256")
            throw new TokenException("The token is not signed with HS256.", "The signature key was not found");

        var expected = HMACSHA256.HashData(_key, Encoding.ASCII.GetBytes(parts[0] + "." + parts[1]));
        if (!CryptographicOperations.FixedTimeEquals(expected, signature))
            throw new TokenException("The token signature is invalid.", "The signature is invalid");

        if (!payload.TryGetProperty("exp", out var exp) || !exp.TryGetInt64(out var expSeconds))
            throw new TokenException("The token has no expiry.", "The token has no expiration");
        var expires = DateTimeOffset.FromUnixTimeSeconds(expSeconds);
        // No clock skew: a token is refused from the second it expires.
        if (expires <= now)
            throw new TokenException("The token has expired.",
                $"The token expired at '{expires.UtcDateTime.ToString("MM/dd/yyyy HH:mm:ss", System.Globalization.CultureInfo.InvariantCulture)}'");

        var subject = payload.TryGetProperty("sub", out var sub) && sub.ValueKind == JsonValueKind.String
            ? sub.GetString() : null;
        if (string.IsNullOrEmpty(subject))
            throw new TokenException("The token names no user.", "The token has no subject");

        return new Claims(subject, IdOf(payload), expires, RolesOf(payload));
    }

    // The jti of a token as presented, checked or not: the negotiation log shows which token came.
    public static string? UncheckedId(string token)
    {
        var parts = token.Split('.');
        if (parts.Length != 3)
            return null;
        try
        {
            var payload = JsonDocument.Parse(FromBase64Url(parts[1])).RootElement;
            return payload.ValueKind == JsonValueKind.Object ? IdOf(payload) : null;
        }
        catch (Exception e) when (e is FormatException or JsonException)
        {
            return null;
        }
    }

    private static string? IdOf(JsonElement payload) =>
        payload.TryGetProperty("jti", out var jti) && jti.ValueKind == JsonValueKind.String ? jti.GetString() : null;

    private static List<string> RolesOf(JsonElement payload)
    {
        var roles = new List<string>();
        if (!payload.TryGetProperty("role", out var role))
            return roles;
        if (role.ValueKind == JsonValueKind.String)
            roles.Add(role.GetString()!);
        else if (role.ValueKind == JsonValueKind.Array)
            roles.AddRange(role.EnumerateArray().Where(r => r.ValueKind == JsonValueKind.String).Select(r => r.GetString()!));
        return roles;
    }

    private static string Base64Url(byte[] bytes) =>
        Convert.ToBase64String(bytes).TrimEnd('=').Replace('+', '-').Replace('/', '_');

    private static byte[] FromBase64Url(string text)
    {
        var padded = text.Replace('-', '+').Replace('_', '/');
        padded += (padded.Length % 4) switch { 2 => "==", 3 => "=", 0 => "", _ => throw new FormatException() };
        return Convert.FromBase64String(padded);
    }
}

// Where a request carries its token: the Authorization header, or for hub paths the access_token query item
// that browsers must use for WebSockets and server-sent events.
internal static class BearerToken
{
    public const string Scheme = "Bearer";

    public static string? Of(HttpRequest request)
    {
        string? authorization = request.Headers.Authorization;
        if (!string.IsNullOrEmpty(authorization))
        {
            return authorization.StartsWith(Scheme + " ", StringComparison.OrdinalIgnoreCase)
                ? authorization[(Scheme.Length + 1)..].Trim()
                : null;
        }
        if (request.Path.StartsWithSegments("/hubs"))
        {
            string? query = request.Query["access_token"];
            return string.IsNullOrEmpty(query) ? null : query;
        }
        return null;
    }
}

// The "Bearer" scheme: a signed token makes the caller its subject, with its roles, until the token expires
// (the expiry lets SignalR close a connection that outlives its token).
internal sealed class BearerHandler(
    IOptionsMonitor<AuthenticationSchemeOptions> options, ILoggerFactory logger, UrlEncoder encoder, TokenIssuer tokens)
    : AuthenticationHandler<AuthenticationSchemeOptions>(options, logger, encoder)
{
    protected override Task<AuthenticateResult> HandleAuthenticateAsync()
    {
        var token = BearerToken.Of(Request);
        if (token is null)
            return Task.FromResult(AuthenticateResult.NoResult());
        TokenIssuer.Claims claims;
        try
        {
            claims = tokens.Validate(token, TimeProvider.GetUtcNow());
        }
        catch (TokenIssuer.TokenException e)
        {
            return Task.FromResult(AuthenticateResult.Fail(e));
        }

        var identityClaims = new List<Claim>
        {
            new(ClaimTypes.NameIdentifier, claims.Subject),
            new(ClaimTypes.Name, claims.Subject),
            new("sub", claims.Subject),
        };
        if (claims.Id is not null)
            identityClaims.Add(new Claim("jti", claims.Id));
        identityClaims.AddRange(claims.Roles.Select(r => new Claim(ClaimTypes.Role, r)));
        var principal = new ClaimsPrincipal(new ClaimsIdentity(identityClaims, Scheme.Name, ClaimTypes.Name, ClaimTypes.Role));
        var properties = new AuthenticationProperties { ExpiresUtc = claims.Expires };
        return Task.FromResult(AuthenticateResult.Success(new AuthenticationTicket(principal, properties, Scheme.Name)));
    }

    // The JWT bearer handler's challenge: a bare "Bearer" when no token came, the reason when one was refused.
    protected override async Task HandleChallengeAsync(AuthenticationProperties properties)
    {
        var result = await HandleAuthenticateOnceSafeAsync();
        Response.StatusCode = StatusCodes.Status401Unauthorized;
        var challenge = BearerToken.Scheme;
        if (result.Failure is TokenIssuer.TokenException refused)
            challenge += $" error=\"invalid_token\", error_description=\"{refused.Description}\"";
        Response.Headers.Append("WWW-Authenticate", challenge);
    }
}
