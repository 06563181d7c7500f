unit Customers;

interface

uses
  System.SysUtils, System.Classes;

type
  TCustomer = class
  private
    FName: string;
    FCity: string;
    FBalance: Currency;
    procedure SetName(const Value: string);
  public
    constructor Create(const AName, ACity: string);
    function IsInDebt: Boolean;
    function DisplayText: string;
    property Name: string read FName write SetName;
    property City: string read FCity write FCity;
    property Balance: Currency read FBalance write FBalance;
  end;

  TCustomerList = class
  private
    FItems: TList;
    function GetCount: Integer;
    function GetItem(Index: Integer): TCustomer;
  public
    constructor Create;
    destructor Destroy;
    procedure Add(Customer: TCustomer);
    function Find(Name: string): TCustomer;
    function CountInDebt: Integer;
    function TotalBalance: Currency;
    property Count: Integer read GetCount;
    property Items[Index: Integer]: TCustomer read GetItem; default;
  end;

implementation

uses
  TextUtils;

{ TCustomer }

constructor TCustomer.Create(const AName, ACity: string);
begin
  inherited Create;
  Name := AName;
  FCity := ACity;
end;

procedure TCustomer.SetName(const Value: string);
begin
  Name := Trim(Value);
end;

function TCustomer.IsInDebt: Boolean;
begin
  Result := FBalance < 0;
end;

function TCustomer.DisplayText: string;
begin
  Result := FName + ', ' + FCity;
  if IsInDebt then
    Result := Result + ' (' + FormatBalance(FBalance) + ')';
end;

{ TCustomerList }

constructor TCustomerList.Create;
begin
  inherited Create;
  FItems := TList.Create;
end;

destructor TCustomerList.Destroy;
var
  I: Integer;
begin
  for I := 0 to FItems.Count - 1 do
    TCustomer(FItems[I]).Free;
  FItems.Free;
  inherited;
end;

function TCustomerList.GetCount: Integer;
begin
  Result := FItems.Count;
end;

function TCustomerList.GetItem(Index: Integer): TCustomer;
begin
  Result := TCustomer(FItems[Index]);
end;

procedure TCustomerList.Add(Customer: TCustomer);
begin
  FItems.Add(Customer);
end;

function TCustomerList.Find(Name: string): TCustomer;
var
  I: Integer;
begin
  Result := nil;
  for I := 0 to Count - 1 do
    if SameText(Items[I].Name, Name) then
      Exit(Items[I]);
end;

function TCustomerList.CountInDebt: Integer;
var
  I, Debtors: Integer;
begin
  for I := 0 to Count - 1 do
    if Items[I].IsInDebt then
      Inc(Debtors);
  Result := Debtors;
end;

function TCustomerList.TotalBalance: Currency;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to Count - 1 do
    Result := Result + Items[I].Balance;
end;

end.
