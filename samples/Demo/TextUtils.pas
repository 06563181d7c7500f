unit TextUtils;

interface

function CapitalizeWords(S: string): string;
function IsBlank(const S: string): Boolean;
function FormatBalance(Value: Currency; Decimals: Integer = 2): string;

implementation

uses
  System.SysUtils;

function CapitalizeWords(S: string): string;
var
  I: Integer;
  NewWord: Boolean;
begin
  Result := LowerCase(S);
  NewWord := True;
  for I := 1 to Length(Result) do
  begin
    if NewWord = True then
      Result[I] := UpCase(Result[I]);
    NewWord := Result[I] = ' ';
  end;
end;

function IsBlank(const S: string): Boolean;
begin
  Result := Trim(S) = '';
end;

function FormatBalance(Value: Currency; Decimals: Integer = 2): string;
var
  Sign: string;
begin
  Sign := '';
  if Value < 0 then
    Sign := '-';
  Result := Sign + FormatFloat('#,##0.00', Abs(Value));
end;

end.
